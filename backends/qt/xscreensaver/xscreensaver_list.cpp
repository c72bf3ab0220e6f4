#include "backends/qt/xscreensaver/xscreensaver_list.h"

#include <cctype>
#include <cstddef>
#include <utility>
#include <string_view>

namespace vortamis {
namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr const char* kVortamisEntry = "vortamis -root";
constexpr const char* kUserKey = "programs";
constexpr const char* kMadeHeader =
    "# Made by \"vortamis --add-to-xscreensaver\" from XScreenSaver's defaults: its settings\n"
    "# and its list of display modes, with Vortamis at the end.\n"
    "\n";
// How the app-defaults file names the daemon's own resources.
constexpr std::string_view kDaemonPrefixes[] = {"XScreenSaver.", "XScreenSaver*", "*"};

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view TrimmedEnd(std::string_view text) {
  const std::size_t last = text.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool Continues(std::string_view line) {
  const std::string_view end = TrimmedEnd(line);
  return !end.empty() && end.back() == '\\';
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return lines;
}

// Where a resource stands: its first and last line, and where its value starts in the first.
struct ResourceLines {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t value_start = 0;
};

// The value's offset in `line` when the line sets `key` ("key:" after any blanks).
std::optional<std::size_t> ValueStart(std::string_view line, std::string_view key) {
  const std::size_t start = line.find_first_not_of(kBlanks);
  if (start == std::string_view::npos || line.substr(start, key.size()) != key) {
    return std::nullopt;
  }
  const std::size_t colon = line.find_first_not_of(kBlanks, start + key.size());
  if (colon == std::string_view::npos || line[colon] != ':') return std::nullopt;
  return colon + 1;
}

// The last setting of any of `keys`: a later one overrides an earlier one.
std::optional<ResourceLines> FindResource(const std::vector<std::string>& lines,
                                          const std::vector<std::string>& keys) {
  std::optional<ResourceLines> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view start = Trimmed(lines[i]);
    if (!start.empty() && (start[0] == '!' || start[0] == '#')) continue;  // a comment
    std::optional<std::size_t> value_start;
    for (const std::string& key : keys) {
      if (!value_start) value_start = ValueStart(lines[i], key);
    }
    const std::size_t first = i;
    while (Continues(lines[i]) && i + 1 < lines.size()) ++i;
    if (value_start) found = ResourceLines{first, i, *value_start};
  }
  return found;
}

std::vector<std::string> EntriesOf(const std::vector<std::string>& lines,
                                   const ResourceLines& resource) {
  std::string value;
  for (std::size_t i = resource.first; i <= resource.last; ++i) {
    std::string_view line = lines[i];
    if (i == resource.first) line.remove_prefix(resource.value_start);
    if (i < resource.last) {
      line = TrimmedEnd(line);
      line.remove_suffix(1);  // the continuing backslash
    }
    value += line;
  }
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find("\\n", start);
    if (end == std::string::npos) end = value.size();
    const std::string_view entry = Trimmed(std::string_view(value).substr(start, end - start));
    if (!entry.empty()) entries.emplace_back(entry);
    start = end + 2;
  }
  return entries;
}

// The resource as the settings program writes it: one entry a line, a blank line after.
std::string ProgramsBlock(const std::vector<std::string>& entries) {
  std::string block = std::string(kUserKey) + ":\t\t\\\n";
  for (const std::string& entry : entries) block += "\t\t\t\t" + entry + " \\n\\\n";
  return block + "\n";
}

// Adds the entry after the last entry of the resource, keeping every line around it.
void AddEntry(std::vector<std::string>& lines, const ResourceLines& resource) {
  std::size_t k = resource.last;
  while (k > resource.first && Trimmed(lines[k]).empty()) --k;
  std::string_view content = TrimmedEnd(lines[k]);
  if (k < resource.last) content.remove_suffix(1);  // the backslash that joins the blanks
  content = TrimmedEnd(content);
  const bool value_empty = k == resource.first && Trimmed(content.substr(
                                                      resource.value_start)).empty();
  std::string joined(content);
  if (value_empty) {
    joined += "\t\t\\";
  } else if (content.size() >= 2 && content.substr(content.size() - 2) == "\\n") {
    joined += "\\";
  } else {
    joined += " \\n\\";
  }
  lines[k] = joined;
  const std::string added = std::string("\t\t\t\t") + kVortamisEntry + " \\n" +
                            (k < resource.last ? "\\" : "");
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k) + 1, added);
}

std::string Joined(const std::vector<std::string>& lines, bool final_newline) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || final_newline) text += '\n';
  }
  return text;
}

bool AnyRunsVortamis(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (EntryRunsVortamis(entry)) return true;
  }
  return false;
}

// The daemon's own resource that `line` starts (its name, and where its value starts), if
// it is one of a single name: "*timeout:", not "*hacks.maze.name:".
std::optional<std::pair<std::string, std::size_t>> DaemonResource(std::string_view line) {
  for (const std::string_view prefix : kDaemonPrefixes) {
    if (line.substr(0, prefix.size()) != prefix) continue;
    std::size_t end = prefix.size();
    while (end < line.size() && std::isalnum(static_cast<unsigned char>(line[end]))) ++end;
    const std::size_t colon = line.find_first_not_of(kBlanks, end);
    if (end == prefix.size() || colon == std::string_view::npos || line[colon] != ':') {
      return std::nullopt;
    }
    return std::pair(std::string(line.substr(prefix.size(), end - prefix.size())), colon + 1);
  }
  return std::nullopt;
}

std::string DaemonSettings(const std::vector<std::string>& lines) {
  std::string settings;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t first = i;
    const std::string_view start = Trimmed(lines[i]);
    if (!start.empty() && (start[0] == '!' || start[0] == '#')) continue;
    while (Continues(lines[i]) && i + 1 < lines.size()) ++i;
    const auto resource = DaemonResource(lines[first]);
    if (!resource || resource->first == kUserKey) continue;
    settings += resource->first + ":" + lines[first].substr(resource->second) + "\n";
    for (std::size_t k = first + 1; k <= i; ++k) settings += lines[k] + "\n";
  }
  return settings;
}

}  // namespace

std::optional<DaemonDefaults> ReadDaemonDefaults(const std::string& app_defaults) {
  std::vector<std::string> keys;
  for (const std::string_view prefix : kDaemonPrefixes) {
    keys.push_back(std::string(prefix) + kUserKey);
  }
  std::optional<std::vector<std::string>> programs = ReadProgramsEntries(app_defaults, keys);
  if (!programs || programs->empty()) return std::nullopt;
  return DaemonDefaults{std::move(*programs), DaemonSettings(Lines(app_defaults))};
}

std::optional<std::vector<std::string>> ReadProgramsEntries(const std::string& text,
                                                             const std::vector<std::string>& keys) {
  const std::vector<std::string> lines = Lines(text);
  const std::optional<ResourceLines> resource = FindResource(lines, keys);
  if (!resource) return std::nullopt;
  return EntriesOf(lines, *resource);
}

bool EntryRunsVortamis(const std::string& entry) {
  std::string_view rest = Trimmed(entry);
  if (!rest.empty() && rest[0] == '-') rest = Trimmed(rest.substr(1));
  // A visual's name ("GL:", "default-n:") may come first, then a quoted display name.
  const std::size_t word_end = rest.find_first_of(" \t");
  const std::string_view word = rest.substr(0, word_end);
  if (!word.empty() && word.back() == ':' && word.find('/') == std::string_view::npos) {
    rest = word_end == std::string_view::npos ? std::string_view() : Trimmed(rest.substr(word_end));
  }
  if (!rest.empty() && rest[0] == '"') {
    const std::size_t close = rest.find('"', 1);
    rest = close == std::string_view::npos ? std::string_view() : Trimmed(rest.substr(close + 1));
  }
  std::string_view program = rest.substr(0, rest.find_first_of(" \t"));
  const std::size_t slash = program.rfind('/');
  if (slash != std::string_view::npos) program.remove_prefix(slash + 1);
  return program == "vortamis";
}

std::optional<std::string> WithVortamisListed(const std::optional<std::string>& user_file,
                                              const DaemonDefaults& defaults) {
  std::vector<std::string> with_vortamis = defaults.programs;
  with_vortamis.emplace_back(kVortamisEntry);
  if (!user_file) {
    if (AnyRunsVortamis(defaults.programs)) return std::nullopt;
    return std::string(kMadeHeader) + defaults.settings + ProgramsBlock(with_vortamis);
  }
  std::vector<std::string> lines = Lines(*user_file);
  const bool final_newline = !user_file->empty() && user_file->back() == '\n';
  const std::optional<ResourceLines> resource = FindResource(lines, {kUserKey});
  if (!resource) {
    // Without a list of its own the user has the daemon's: it is written out in full.
    if (AnyRunsVortamis(defaults.programs)) return std::nullopt;
    std::string text = *user_file;
    if (!text.empty() && !final_newline) text += '\n';
    return text + ProgramsBlock(with_vortamis);
  }
  if (AnyRunsVortamis(EntriesOf(lines, *resource))) return std::nullopt;
  AddEntry(lines, *resource);
  return Joined(lines, final_newline || resource->last + 1 == lines.size());
}

}  // namespace vortamis
