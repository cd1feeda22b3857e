// The three ways the reader shows applications: plain text for people, JSON and CSV for tools.
// All UTF-8; field texts are decoded from code page 437.
#pragma once

#include <string>
#include <vector>

#include "reader/application_reader.h"

namespace kovra {

struct ReadFile {
  std::string name;  // as the user named it, or the directory joined with the listed name
  ReadApplication application;
};

// Each file: its name, then per section the form's name and every caption with its text.
std::string TextOf(const std::vector<ReadFile>& files);

// {"applications": [{"file", "sound", "problems": [{"line", "message"}],
//   "forms": [{"form", "section", "line", "fields": [{"field", "caption", "value"}]}]}]}
std::string JsonOf(const std::vector<ReadFile>& files);

// RFC 4180: a header row, then a row per file and form; "file", "form" and a column per caption.
// With kind 0 every form's rows and the captions of all seven forms; otherwise that form's.
std::string CsvOf(const std::vector<ReadFile>& files, int kind);

// The name of the CSV file of one form ("distro-site.csv").
std::string CsvFileName(int kind);

}  // namespace kovra
