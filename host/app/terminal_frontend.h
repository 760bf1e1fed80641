// The terminal front end: the panels as RenderTerminal draws them, printed again after each
// change that alters the frame (with colours and a cleared screen on a terminal, as plain text
// otherwise). The footer shows the context menu while it is open, else what the last event did:
// each message box a plug-in showed, then the event's result, until the next event.
#pragma once

#include <string>

#include "host/app/frontend.h"
#include "host/app/standard_output.h"

namespace vantrel::sidebar {

class TerminalFrontEnd final : public FrontEnd {
 public:
  TerminalFrontEnd();
  bool Present(const SidebarView& view, std::string& error) override;
  bool ReaderGone() const override { return out_.ReaderGone(); }

 private:
  TextOutput out_;
  bool ansi_;
  std::string lastFrame_;
};

// The footer of a frame; empty when there is nothing to say.
std::string FooterText(const SidebarView& view);

}  // namespace vantrel::sidebar
