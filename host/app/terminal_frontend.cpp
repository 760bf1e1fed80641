/*
 * Builds a frame from the view, has RenderTerminal turn it into text, and prints it only when it
 * differs from the last one printed. The width is asked for at every Present, so a resized
 * terminal is picked up at the next one. An open menu replaces the status text in the footer.
 */
#include "host/app/terminal_frontend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "host/app/terminal_view.h"

namespace vantrel::sidebar {

namespace {

int TerminalColumns() {
  winsize size{};
  // Fewer than 20 columns, or output that is no terminal, falls through to COLUMNS and then to
  // 160.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr && std::atoi(columns) >= 20)
    return std::atoi(columns);
  return 160;
}

}  // namespace

std::string FooterText(const SidebarView& view) {
  if (view.menu != nullptr) {
    std::string footer = "menu:";
    for (std::size_t i = 0; i < view.menu->size(); ++i) {
      // Entries are numbered from 1, so the first one, when checked, reads "1 [x]" and then its
      // text.
      const MenuEntryView& entry = (*view.menu)[i];
      footer += "  " + std::to_string(i + 1) + (entry.checked ? " [x] " : " [ ] ") + entry.text;
    }
    return footer + "   (number: toggle, Esc: close)";
  }
  std::string footer;
  for (const std::string& text : view.status.messageBoxes) footer += (footer.empty() ? "" : "\n") + text;
  // A quiet status hides the result, but the message boxes above are still shown.
  if (!view.status.quiet && !view.status.result.empty()) {
    if (!footer.empty()) footer += "\n";
    footer += view.status.command.empty() ? view.status.result : view.status.command + ": " + view.status.result;
  }
  return footer;
}

TerminalFrontEnd::TerminalFrontEnd() : ansi_(isatty(STDOUT_FILENO) != 0) {}

bool TerminalFrontEnd::Present(const SidebarView& view, std::string& error) {
  TerminalFrame frame;
  frame.ansi = ansi_;
  frame.columns = TerminalColumns();
  frame.pixelWidth = view.width;
  frame.selected = view.selected;
  frame.footer = FooterText(view);
  frame.windows = view.windows;
  std::string text = RenderTerminal(view.panels, frame);
  if (text != lastFrame_) {
    // Plain frames follow one another in the output, so an empty line is put between them. After a
    // failed write lastFrame_ keeps its old value, and the same frame is tried again.
    if (!out_.Write(frame.ansi ? text : text + "\n", error)) return false;
    lastFrame_ = std::move(text);
  }
  return true;
}

}  // namespace vantrel::sidebar
