#pragma once
// The two ways an ovsvg command fails: a usage error (exit 2) and a failure tied to a file
// (exit 1, reported as "ovsvg: FILE: message" on one line).

#include <string>

namespace ov::tool {

struct UsageError {
  std::string Message;
};

struct FileError {
  std::string File, Message;
};

// Message on one line: line breaks (XML parser messages have them) become "; ".
inline std::string OneLine(const std::string& Message) {
  std::string out;
  for (char c : Message) {
    if (c == '\n' || c == '\r') {
      if (!out.empty() && out.back() != ' ') out += "; ";
    } else {
      out += c;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
  return out;
}

}  // namespace ov::tool
