/*
 * Joins the program's arguments into one line and reads the mode switch from its start.
 */
#include "app/switches.h"

namespace vortamis {

std::string CommandLineOf(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    // A leading empty argument adds no blank: {"", "/s"} gives "/s", which ReadSwitch can still
    // recognise.
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return line;
}

std::string ReadSwitch(const std::string& command_line) {
  std::string switch_text = command_line.substr(0, 2);
  for (char& c : switch_text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return switch_text.empty() ? "/C" : switch_text;
}

bool StartsFullScreenRun(const std::string& switch_text) {
  return switch_text != "/C" && switch_text != "/P" && switch_text != "/A";
}

}  // namespace vortamis
