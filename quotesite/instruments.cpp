/*
 * Holds the bundled market as compile-time tables and turns them into the list that lookups and
 * quotes read. BuildList copies the rows of the three instrument tables into Instrument objects
 * and links each to its entry in kExchanges through FindExchange. BundledInstruments runs that
 * once, on its first call, and afterwards hands out views of the same list. Neither the exchange
 * table nor the finished list changes later, so pointers and spans into them may be kept.
 */
#include "quotesite/instruments.h"

#include <vector>

namespace quotesite {

namespace {

// Session hours are simplified to whole UTC windows inside one calendar day.
constexpr Exchange kExchanges[] = {
    {"US", "Northgate Stock Exchange", "USD", 2, 14 * 60 + 30, 21 * 60},
    {"AU", "Southern Cross Exchange", "AUD", 2, 0, 6 * 60},
    {"BZ", "Bolsa do Planalto", "BRL", 2, 13 * 60, 20 * 60},
    {"FP", "Bourse de Valmont", "EUR", 2, 8 * 60, 16 * 60 + 30},
    {"GR", "Rheinfeld Wertpapierboerse", "EUR", 2, 7 * 60, 15 * 60 + 30},
    {"HK", "Harbourside Exchange", "HKD", 2, 1 * 60 + 30, 8 * 60},
    {"IM", "Borsa di Tiberina", "EUR", 3, 8 * 60, 16 * 60 + 30},
    {"JP", "Sakurano Securities Exchange", "JPY", 0, 0, 6 * 60},
    {"LN", "Thamesmere Stock Exchange", "GBp", 2, 8 * 60, 16 * 60 + 30},
    {"SM", "Bolsa de la Meseta", "EUR", 3, 8 * 60, 16 * 60 + 30},
};

// A table row before it becomes an Instrument. Its texts are plain pointers to literals, which
// lets the tables be constexpr, while Instrument owns string copies. The tables fill the fields by
// position, so swapping two of the doubles would still compile.
struct Row {
  const char* symbol;
  const char* name;
  const char* sector;
  // Must equal a key in kExchanges. It is given apart from the symbol because an index symbol ends
  // in IND, which is no exchange key.
  const char* exchange;
  // In the unit its exchange quotes. It must be above zero, since the price walk takes its
  // logarithm.
  double base;
  // A yearly fraction. The market code divides it by the square root of 252 to get one day's step,
  // so 0.34 becomes about 0.021.
  double vol;
  double volume;
};

// The symbol is more than a label: its hash seeds the price path, so a renamed symbol gets a new
// history, while a new name or sector leaves prices alone. Symbols must be upper case, because a
// lookup converts only the text it is given, and unique, because Find stops at the first match.
constexpr Row kStocks[] = {
    {"NRVL:US", "Northvale Technologies Inc", "Technology", "US", 184.20, 0.34, 9.4e6},
    {"QLFD:US", "Quillfield Mining Corp", "Materials", "US", 42.75, 0.41, 3.1e6},
    {"BRWK:US", "Bramblewick Foods Co", "Consumer Staples", "US", 61.10, 0.18, 2.2e6},
    {"HLXR:US", "Helixor Therapeutics Inc", "Health Care", "US", 23.40, 0.62, 5.6e6},
    {"TMBR:US", "Timberline Rail Systems Inc", "Industrials", "US", 118.90, 0.24, 1.4e6},
    {"OSPY:US", "Osprey Harbor Bancorp", "Financials", "US", 37.65, 0.27, 4.8e6},
    {"CDRW:US", "Cedarwell Utilities Co", "Utilities", "US", 74.30, 0.15, 1.9e6},
    {"IWGC:US", "International Widget Co", "Industrials", "US", 142.05, 0.21, 3.7e6},
    {"KOOR:AU", "Kooralee Iron Ltd", "Materials", "AU", 18.44, 0.33, 6.2e6},
    {"WTTL:AU", "Wattle Bay Energy Ltd", "Energy", "AU", 7.92, 0.38, 8.1e6},
    {"SNDG:AU", "Sandgate Pastoral Co Ltd", "Consumer Staples", "AU", 3.15, 0.29, 2.4e6},
    {"BLRK:AU", "Billaroo Health Group Ltd", "Health Care", "AU", 46.80, 0.22, 1.1e6},
    {"CRLX:AU", "Coralux Telecom Ltd", "Communication", "AU", 4.63, 0.20, 9.7e6},
    {"TNDR:AU", "Tindara Gold Mines Ltd", "Materials", "AU", 1.87, 0.55, 1.6e7},
    {"CRVN3:BZ", "Cravinho Papel e Celulose SA", "Materials", "BZ", 14.26, 0.36, 7.3e6},
    {"JBTI4:BZ", "Jabuti Energia SA", "Utilities", "BZ", 38.90, 0.26, 4.4e6},
    {"ARAX3:BZ", "Araxana Mineracao SA", "Materials", "BZ", 61.35, 0.39, 1.2e7},
    {"PNDL3:BZ", "Pindal Alimentos SA", "Consumer Staples", "BZ", 22.18, 0.28, 3.3e6},
    {"TCNB4:BZ", "Tucano Bancario SA", "Financials", "BZ", 27.52, 0.31, 1.5e7},
    {"VRDM3:BZ", "Verdemar Logistica SA", "Industrials", "BZ", 9.74, 0.44, 2.7e6},
    {"VLMR:FP", "Valmoraine SA", "Consumer Discretionary", "FP", 212.60, 0.23, 1.3e6},
    {"CHBT:FP", "Chambertin Aeronautique SA", "Industrials", "FP", 148.35, 0.28, 9.2e5},
    {"LSNC:FP", "Lusance Cosmetiques SA", "Consumer Staples", "FP", 356.10, 0.19, 6.1e5},
    {"BRGN:FP", "Bergonne Telecom SA", "Communication", "FP", 11.84, 0.25, 7.7e6},
    {"ORVL:FP", "Orvalis Banque SA", "Financials", "FP", 58.26, 0.30, 3.9e6},
    {"MTRX:FP", "Montrexel Energies SA", "Energy", "FP", 63.47, 0.27, 4.6e6},
    {"KRNB:GR", "Kornberg Maschinenbau AG", "Industrials", "GR", 96.40, 0.26, 1.8e6},
    {"STHL:GR", "Stahlfeld Werke AG", "Materials", "GR", 27.15, 0.37, 3.2e6},
    {"WLDN:GR", "Waldenau Chemie AG", "Materials", "GR", 71.88, 0.24, 2.1e6},
    {"FSTR:GR", "Feldstern Versicherung AG", "Financials", "GR", 231.50, 0.18, 7.4e5},
    {"BRKH:GR", "Birkenhain Software AG", "Technology", "GR", 124.30, 0.32, 2.6e6},
    {"LNDR:GR", "Lindenroth Automobil AG", "Consumer Discretionary", "GR", 88.02, 0.29, 2.9e6},
    {"0817:HK", "Jade Harbour Holdings Ltd", "Financials", "HK", 52.35, 0.27, 1.1e7},
    {"2389:HK", "Kowloon Peak Properties Ltd", "Real Estate", "HK", 18.72, 0.31, 6.5e6},
    {"1176:HK", "Silver Junk Shipping Co Ltd", "Industrials", "HK", 9.41, 0.35, 8.8e6},
    {"3021:HK", "Lotus Gate Telecom Ltd", "Communication", "HK", 64.90, 0.22, 5.2e6},
    {"0952:HK", "Pearl Delta Power Co Ltd", "Utilities", "HK", 31.26, 0.17, 4.1e6},
    {"1648:HK", "Golden Crane Insurance Ltd", "Financials", "HK", 43.85, 0.26, 9.9e6},
    {"VSPR:IM", "Vesperia Industrie SpA", "Industrials", "IM", 14.322, 0.28, 2.3e6},
    {"CLNA:IM", "Colonnata Marmi SpA", "Materials", "IM", 6.874, 0.33, 1.7e6},
    {"TRVG:IM", "Trevignano Banca SpA", "Financials", "IM", 3.216, 0.35, 2.4e7},
    {"ALBR:IM", "Alberetto Moda SpA", "Consumer Discretionary", "IM", 41.650, 0.26, 8.3e5},
    {"PLGN:IM", "Polignano Energia SpA", "Utilities", "IM", 5.938, 0.19, 1.2e7},
    {"SRBL:IM", "Serrabella Alimentari SpA", "Consumer Staples", "IM", 22.470, 0.21, 9.6e5},
    {"7461:JP", "Kazehana Electric Co Ltd", "Technology", "JP", 4380, 0.30, 3.4e6},
    {"8243:JP", "Midorigawa Trading Corp", "Industrials", "JP", 2715, 0.24, 5.1e6},
    {"4586:JP", "Shiranami Pharmaceutical Co Ltd", "Health Care", "JP", 6120, 0.23, 1.9e6},
    {"6712:JP", "Tsukikage Motors Corp", "Consumer Discretionary", "JP", 1948, 0.27, 1.1e7},
    {"9138:JP", "Hoshizora Railway Co Ltd", "Industrials", "JP", 3365, 0.16, 1.4e6},
    {"3327:JP", "Aoyuki Foods Co Ltd", "Consumer Staples", "JP", 11850, 0.20, 4.2e5},
    {"BRMC:LN", "Bramcote Holdings PLC", "Industrials", "LN", 1342.0, 0.22, 2.2e6},
    {"WXHM:LN", "Wexham Water PLC", "Utilities", "LN", 968.4, 0.15, 1.6e6},
    {"ASHF:LN", "Ashford Vale Insurance PLC", "Financials", "LN", 412.6, 0.25, 5.3e6},
    {"KORB:LN", "Korbridge Mining PLC", "Materials", "LN", 2876.0, 0.34, 3.0e6},
    {"THSL:LN", "Thistledown Retail PLC", "Consumer Discretionary", "LN", 187.3, 0.31, 9.4e6},
    {"GLNM:LN", "Glenmarsh Distillers PLC", "Consumer Staples", "LN", 3120.5, 0.18, 1.2e6},
    {"ALMD:SM", "Almendral Energia SA", "Utilities", "SM", 12.846, 0.20, 8.7e6},
    {"CSTR:SM", "Castrovega Construcciones SA", "Industrials", "SM", 31.520, 0.27, 1.5e6},
    {"ARNS:SM", "Arenoso Hoteles SA", "Consumer Discretionary", "SM", 8.417, 0.34, 2.8e6},
    {"TRJL:SM", "Torrejalda Banco SA", "Financials", "SM", 5.263, 0.32, 3.1e7},
    {"VLDC:SM", "Valdecina Telecom SA", "Communication", "SM", 3.972, 0.24, 1.4e7},
    {"SRVN:SM", "Sierra Vinalta Alimentos SA", "Consumer Staples", "SM", 17.305, 0.19, 1.1e6},
};

// Stocks that are listed but have not traded yet: every value on their page is N.A.
constexpr Row kNeverTraded[] = {
    {"NVPA:US", "Newvista Pending Acquisition Corp", "Financials", "US", 10.00, 0.0, 0},
    {"QRYN:LN", "Quarryn Ventures PLC", "Materials", "LN", 100.0, 0.0, 0},
};

// An index borrows the session hours of the exchange in its fourth column but not its decimals:
// SKRX:IND sits on JP, whose share prices have none, and still gets two. Exchanges may repeat, as
// US does here.
constexpr Row kIndices[] = {
    {"NVC500:IND", "Northvale Composite 500 Index", "Broad market", "US", 5120.40, 0.17, 0},
    {"ATLT:IND", "Atlantic Technology 100 Index", "Technology", "US", 17840.25, 0.23, 0},
    {"KRLA:IND", "Kooralee All Shares Index", "Broad market", "AU", 7655.30, 0.15, 0},
    {"PTNL:IND", "Pantanal Broad Index", "Broad market", "BZ", 126480.0, 0.22, 0},
    {"LUMX:IND", "Lumiere 40 Index", "Blue chips", "FP", 7612.85, 0.18, 0},
    {"RHNX:IND", "Rheinfeld 30 Index", "Blue chips", "GR", 16920.10, 0.19, 0},
    {"HBRX:IND", "Harbourside Composite Index", "Broad market", "HK", 18245.60, 0.24, 0},
    {"TBRX:IND", "Tiberina 40 Index", "Blue chips", "IM", 30860.45, 0.20, 0},
    {"SKRX:IND", "Sakurano Prime Index", "Broad market", "JP", 2480.72, 0.18, 0},
    {"THMX:IND", "Thamesmere 100 Index", "Blue chips", "LN", 7935.20, 0.14, 0},
    {"MSTX:IND", "Meseta General Index", "Broad market", "SM", 10210.55, 0.18, 0},
    {"GLBX:IND", "Globewide Developed Markets Index", "Global", "US", 3318.90, 0.14, 0},
};

// The result keeps table order: traded stocks, then never-traded ones, then indices.
std::vector<Instrument> BuildList() {
  std::vector<Instrument> list;
  auto add = [&list](const Row& row, Kind kind, bool never_traded) {
    Instrument inst;
    inst.symbol = row.symbol;
    inst.name = row.name;
    inst.sector = row.sector;
    // An unknown key gives nullptr, and for a stock the decimals line below dereferences it, so a
    // row on a new market needs that market in kExchanges first.
    inst.exchange = FindExchange(row.exchange);
    inst.kind = kind;
    inst.decimals = kind == Kind::kIndex ? 2 : inst.exchange->decimals;
    inst.base_price = row.base;
    inst.volatility = row.vol;
    inst.avg_volume = row.volume;
    inst.never_traded = never_traded;
    list.push_back(std::move(inst));
  };
  for (const Row& row : kStocks) add(row, Kind::kStock, false);
  // It is the flag, not the zero volatility, that makes QuoteAt stop before it computes a price.
  for (const Row& row : kNeverTraded) add(row, Kind::kStock, true);
  for (const Row& row : kIndices) add(row, Kind::kIndex, false);
  return list;
}

}  // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const Exchange> Exchanges() { return kExchanges; }

// Only the argument is upper-cased, so the table's keys must already be upper case. "hk" finds HK;
// an empty key or "IND" matches no row and gives nullptr, which the caller has to handle.
const Exchange* FindExchange(std::string_view key) {
  std::string upper = AsciiUpper(key);
  for (const Exchange& exchange : kExchanges) {
    if (exchange.key == upper) return &exchange;
  }
  return nullptr;
}

// The language runs this initialisation once even when several threads arrive together. The vector
// is const and so never reallocates, which is why Market::Find can hand out pointers into it.
std::span<const Instrument> BundledInstruments() {
  static const std::vector<Instrument> list = BuildList();
  return list;
}

// Compares byte ranges instead of calling toupper, so the locale has no effect and symbols hash
// alike everywhere.
std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace quotesite
