#pragma once

#include <cstddef>
#include <string>

// A game started from the desktop's menu has no terminal: its log lines also go to a file.
// The previous run's file is kept beside it as `path` + ".1". Lines still reach standard
// error. One run writes at most `maxBytes`, then one line saying the rest was left out.
// False (and nothing changed) when the file cannot be opened.
bool keepLogFile(const std::string& path, std::size_t maxBytes = 4 * 1024 * 1024);

// Back to standard error alone; closes the file.
void stopLogFile();
