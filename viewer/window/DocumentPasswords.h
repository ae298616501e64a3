// Passwords for encrypted documents, asked for in the window as the command
// asks at its terminal; poppler, which draws the pages, is given the one that
// opened each document.
#pragma once

#include <string>

// From now on a source that needs a password asks the person at the window.
void askPasswordsInWindow();

// The password typed that opened the document at `path`; "" when none was.
std::string passwordTypedFor(const std::string& path);
