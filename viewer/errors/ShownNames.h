// Text for a terminal that may hold file names: a name is any bytes but '/'
// and NUL, and bytes such as ESC, BEL or CR LF would act on the terminal
// (clear it, set its title) or forge lines of the log. They are shown as
// bash's $'...' quoting writes them, as GNU ls and coreutils' messages do:
// the shown text names the file unambiguously, and pastes back into a shell.
// Names that hold none are shown as they are.
#pragma once

#include <string>
#include <vector>

// The name as it stands when every byte of it is printable text (UTF-8, no
// control character); otherwise the whole of it as $'...', with the control
// characters, bytes that are not UTF-8, '\'' and '\\' escaped:
// $'/tmp/a\nb.pdf', $'x\033]0;title\a.pdf', $'caf\351.pdf'.
std::string shownName(const std::string& name);

// A message for the terminal: each of `names` where it occurs is shown as by
// shownName (the longest first), and every other byte that shownName would
// escape but the message's own line ends (LF) stands as a $'...' of its own.
// Text shown once is shown alike again.
std::string shownMessage(const std::string& text, const std::vector<std::string>& names = {});
