// The drawing layer: device contexts, GDI objects, fonts and text over 32-bit pixel surfaces.
//
// Replaces: the subset of GDI (and of USER's drawing calls: FillRect, FrameRect, DrawText) that
// the system and the windowing layer call, with the Windows names, constants and return values.
// Window DCs come from the windowing layer through CreateSurfaceDC (surface.h); memory DCs draw
// on 32-bit bitmaps and DIB sections. Text is drawn anti-aliased with FreeType in faces found by
// fontconfig; the Windows faces the system names are served by metric-compatible ones
// (font_lookup.h), with TEXTMETRIC values from the face's OS/2 Windows ascent and descent. Every
// DC can keep a log of its drawing calls for tests (draw_log.h); WritePng (png_writer.h) saves a
// surface, and GetBitmapSurface/GetDcTarget (surface.h) reach the pixels behind a handle.
//
// Leaves out: mapping modes other than MM_TEXT, regions (one clip rectangle per DC), palettes,
// bitmaps of other depths than 32 bits (monochrome ones included), DIB sections over file
// mappings, printing, paths, dashed pens (they draw solid), escapement and lfWidth, font linking
// and fallback (a character missing from the face draws its .notdef glyph), kerning, bidi,
// DT_MODIFYSTRING, DrawTextEx, icons and pictures (the picture support builds on GetDcTarget,
// BitBlt, StretchBlt and AlphaBlend).
//
// Fails: as on Windows, by return value (null handle, FALSE, 0, CLR_INVALID, GDI_ERROR) with the
// last error set; a bogus, deleted or wrongly typed handle is looked up in the process-wide
// handle table and answered with a failure, never dereferenced. Bitmaps past 32768 pixels a side
// or 2^25 pixels fail with ERROR_NOT_ENOUGH_MEMORY, as do more than 1024 nested SaveDC calls.
// With no usable font on the system, fonts still work with fixed metrics and draw no glyphs.
//
// Threads: the handle table, the fonts and the logs may be used from any thread; each DC call
// holds that DC for its length. A surface itself is not locked: draw to one surface from one
// thread at a time, as a window's DCs are used on the window's thread.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/drawing.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/text.h"
