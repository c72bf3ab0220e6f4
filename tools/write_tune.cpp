// Writes a tune's score (resources/Rider.score explains the notation) as a Standard MIDI
// File of format 1: a first track with the tempo and metre, then one track per part.
//   build/linux/tools/vortamis_write_tune resources/Rider.score resources/Rider.mid
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A whole note is four times this, 1920 ticks. The same number goes into the file header, so
// lengths and header agree.
constexpr std::int64_t kTicksPerQuarter = 480;
// Counted from 1, as channels are in the score.
constexpr int kPercussionChannel = 10;

// One track as the score gives it. The defaults stand for settings its line leaves out; channel
// and program count from 1 and are lowered by one only when written.
struct Part {
  std::string name;
  int channel = 1;
  int program = 1;
  int velocity = 90;
  int pan = 64;
  // Still unexpanded: notes, bar lines and phrase names with repeats.
  std::vector<std::string> tokens;
};

struct Score {
  std::string title;
  int quarters_per_minute = 120;
  int metre_beats = 4;
  int metre_unit = 4;
  std::map<std::string, std::vector<std::string>> phrases;
  std::vector<Part> parts;
};

// The exception ends the whole run: main catches it, prints the message and returns 1.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The whole text must be a number, so "12x" fails. A minus sign is accepted, which leaves range
// checks to the callers.
int Number(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    // stoi throws on text without digits and on overflow; a count of zero sends both to the
    // message below.
    used = 0;
  }
  if (used == 0 || used != text.size()) Fail("bad " + what + ": " + text);
  return value;
}

// A comment starts with a word that begins with "#"; within a word "#" is a sharp.
std::string WithoutComment(const std::string& line) {
  // In "F#4:8 # rise" the sign at 1 follows a letter and is passed over; the one at 6 follows a
  // blank, and the line is cut there.
  for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1)) {
    const bool starts_a_word = at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1]));
    if (starts_a_word) return line.substr(0, at);
  }
  return line;
}

// "track NAME channel N program N velocity N pan N"
Part ReadPartHeader(const std::vector<std::string>& words) {
  // The keyword and the name, then pairs of setting and value, always make an even count.
  if (words.size() < 2 || words.size() % 2 != 0) Fail("bad track line");
  Part part;
  part.name = words[1];
  for (std::size_t i = 2; i < words.size(); i += 2) {
    const int value = Number(words[i + 1], words[i]);
    if (words[i] == "channel") part.channel = value;
    else if (words[i] == "program") part.program = value;
    else if (words[i] == "velocity") part.velocity = value;
    else if (words[i] == "pan") part.pan = value;
    else Fail("unknown track setting " + words[i]);
  }
  // These limits let the values be narrowed to single MIDI bytes later, and keep channel - 1
  // within the low four bits of a status byte.
  if (part.channel < 1 || part.channel > 16 || part.program < 1 || part.program > 128 ||
      part.velocity < 1 || part.velocity > 127 || part.pan < 0 || part.pan > 127) {
    Fail("track " + part.name + ": setting out of range");
  }
  return part;
}

// An unindented line sets a value or opens a phrase or track; indented lines add words to the one
// opened last. Phrase names are not looked up here, so a track may use a phrase defined further
// down.
Score ReadScore(std::istream& in) {
  Score score;
  std::vector<std::string>* body = nullptr;  // where indented lines go
  for (std::string line; std::getline(in, line);) {
    line = WithoutComment(line);
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    // The indent is looked for in the line itself, since splitting it into words has dropped the
    // blanks.
    if (line[0] == ' ' || line[0] == '\t') {
      if (!body) Fail("indented line outside a phrase or track: " + line);
      body->insert(body->end(), words.begin(), words.end());
      continue;
    }
    const std::string& keyword = words[0];
    if (keyword == "tune" && words.size() == 2) {
      score.title = words[1];
      // Closes the open phrase or track, so that an indented line after this one is an error and
      // not more notes.
      body = nullptr;
    } else if (keyword == "tempo" && words.size() == 2) {
      score.quarters_per_minute = Number(words[1], "tempo");
      body = nullptr;
    } else if (keyword == "metre" && words.size() == 2) {
      const std::size_t slash = words[1].find('/');
      if (slash == std::string::npos) Fail("bad metre " + words[1]);
      score.metre_beats = Number(words[1].substr(0, slash), "metre");
      score.metre_unit = Number(words[1].substr(slash + 1), "metre");
      body = nullptr;
    } else if (keyword == "phrase" && words.size() >= 2) {
      // Must come before the subscript below, which creates the entry. Map entries stay in place
      // as others are added, so body remains valid.
      if (score.phrases.count(words[1])) Fail("phrase " + words[1] + " twice");
      body = &score.phrases[words[1]];
      body->assign(words.begin() + 2, words.end());
    } else if (keyword == "track") {
      score.parts.push_back(ReadPartHeader(words));
      // Adding a part may move the earlier ones in memory, so body is pointed at the new part at
      // once.
      body = &score.parts.back().tokens;
    } else {
      Fail("cannot read: " + line);
    }
  }
  if (score.parts.empty()) Fail("no tracks");
  // WriteMidi divides by the tempo.
  if (score.quarters_per_minute < 1) Fail("bad tempo");
  return score;
}

// Phrase names replaced by their notes, repeats written out.
void Expand(const Score& score, const std::vector<std::string>& tokens,
            std::vector<std::string>& out, int depth) {
  // The track's own tokens are depth 0. Without the limit a phrase that names itself would recurse
  // without end.
  if (depth > 16) Fail("phrases nested too deep (a phrase names itself?)");
  for (const std::string& token : tokens) {
    // Only notes and rests hold a colon; other words are taken as phrase names.
    if (token == "|" || token.find(':') != std::string::npos) {
      out.push_back(token);
      continue;
    }
    const std::size_t star = token.find('*');
    const std::string name = token.substr(0, star);
    // "A*3" gives the name A and 3 rounds. A repeat of 0 writes nothing, but the phrase must still
    // exist.
    const int times = star == std::string::npos ? 1 : Number(token.substr(star + 1), "repeat");
    const auto phrase = score.phrases.find(name);
    if (phrase == score.phrases.end()) Fail("no phrase " + name);
    for (int i = 0; i < times; ++i) Expand(score, phrase->second, out, depth + 1);
  }
}

// Takes a plain key number or a letter with an optional sharp or flat and an octave. C4 is (4 + 1)
// * 12 + 0 = 60, and Bb3 is 4 * 12 + 11 - 1 = 58.
int Key(const std::string& pitch) {
  if (!pitch.empty() && std::isdigit(static_cast<unsigned char>(pitch[0]))) {
    const int key = Number(pitch, "key");
    if (key > 127) Fail("key out of range: " + pitch);
    return key;
  }
  // A letter's position is its number of semitones above C; the blanks stand for the black keys.
  const std::string names = "C D EF G A B";
  const std::size_t letter = pitch.empty() ? std::string::npos : names.find(pitch[0]);
  if (letter == std::string::npos) Fail("bad pitch " + pitch);
  int semitone = static_cast<int>(letter);
  std::size_t at = 1;
  if (at < pitch.size() && pitch[at] == '#') semitone += 1, ++at;
  else if (at < pitch.size() && pitch[at] == 'b') semitone -= 1, ++at;
  const int octave = Number(pitch.substr(at), "octave in " + pitch);
  const int key = (octave + 1) * 12 + semitone;
  if (key < 0 || key > 127) Fail("pitch out of range: " + pitch);
  return key;
}

// The length is a fraction of a whole note, with a dot adding half: "4" is 480 ticks, "8." is 240
// + 120 = 360.
std::int64_t Length(const std::string& text) {
  const bool dotted = !text.empty() && text.back() == '.';
  const int unit = Number(dotted ? text.substr(0, text.size() - 1) : text, "length");
  // Lengths that do not divide 1920 evenly, such as 7, are refused, because a rounded note would
  // make its bar miss the exact sum.
  if (unit < 1 || (kTicksPerQuarter * 4) % unit != 0) Fail("bad length " + text);
  const std::int64_t ticks = kTicksPerQuarter * 4 / unit;
  return dotted ? ticks + ticks / 2 : ticks;
}

// A complete message at a tick counted from the start of the tune; TrackChunk turns ticks into the
// distances that the file stores.
struct Event {
  std::int64_t tick;
  int order;  // at one tick: releases before new notes
  std::vector<std::uint8_t> bytes;
};

// Seven bits to a byte, highest group first, with the top bit set on all but the last. 480 is 3 *
// 128 + 96 and becomes 0x83 0x60; zero still takes one byte, hence the do loop.
void PutVariable(std::vector<std::uint8_t>& out, std::int64_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = static_cast<std::uint8_t>(value & 0x7f);
    value >>= 7;
  } while (value > 0);
  while (count > 1) out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

// Writes the lowest `bytes` bytes of the value, highest first.
void PutBig(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> Meta(int type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes = {0xff, static_cast<std::uint8_t>(type)};
  PutVariable(bytes, static_cast<std::int64_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// A track chunk from events in any order; End of Track follows the last of them.
std::vector<std::uint8_t> TrackChunk(std::vector<Event> events, std::int64_t end_tick) {
  // Releases must precede new notes at the same tick, or a repeated key would be silenced as it
  // starts. The sort is stable, so setup messages keep the order they were added in.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  // Added after sorting so that it stays last. end_tick must not lie before any event, since the
  // distance written below cannot be negative.
  events.push_back({end_tick, 2, Meta(0x2f, {})});
  std::vector<std::uint8_t> body;
  std::int64_t now = 0;
  for (const Event& event : events) {
    PutVariable(body, event.tick - now);
    now = event.tick;
    body.insert(body.end(), event.bytes.begin(), event.bytes.end());
  }
  std::vector<std::uint8_t> chunk = Text("MTrk");
  // The size leaves out the tag and the size field itself, so the body has to be complete first.
  PutBig(chunk, static_cast<std::uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

// A part's events; `end_tick` becomes the tick after its last bar.
std::vector<Event> PartEvents(const Score& score, const Part& part, std::int64_t& end_tick) {
  // 6/8 gives 1920 * 6 / 8 = 1440 ticks, the same as 3/4.
  const std::int64_t bar_ticks = kTicksPerQuarter * 4 * score.metre_beats / score.metre_unit;
  const auto status = [&](int kind) {
    return static_cast<std::uint8_t>(kind | (part.channel - 1));
  };
  const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
  std::vector<Event> events;
  // Setup messages sit at tick 0 with order 0, ahead of the first notes, which have order 1.
  events.push_back({0, 0, Meta(0x03, Text(part.name))});
  if (part.channel != kPercussionChannel) {
    events.push_back({0, 0, {status(0xc0), byte(part.program - 1)}});
  }
  events.push_back({0, 0, {status(0xb0), 7, 100}});
  events.push_back({0, 0, {status(0xb0), 10, byte(part.pan)}});
  std::vector<std::string> tokens;
  Expand(score, part.tokens, tokens, 0);
  std::int64_t now = 0;
  std::int64_t bar_start = 0;
  int bar = 1;
  for (const std::string& token : tokens) {
    if (token == "|") {
      // The bar line checks the bar it closes: the lengths since the last one must add up exactly,
      // so a wrong note length is reported with its bar number.
      if (now - bar_start != bar_ticks) {
        Fail("track " + part.name + ", bar " + std::to_string(bar) + " does not fill the metre");
      }
      bar_start = now;
      ++bar;
      continue;
    }
    const std::size_t colon = token.find(':');
    // Expand lets through only bar lines and tokens with a colon, so the colon is there.
    const std::int64_t length = Length(token.substr(colon + 1));
    const std::string pitches = token.substr(0, colon);
    // A rest only moves the time on. The notes of a chord share start and length: "C4+E4:2" starts
    // two keys now and releases both 960 ticks later.
    if (pitches != "r") {
      std::istringstream each(pitches);
      for (std::string pitch; std::getline(each, pitch, '+');) {
        const int key = Key(pitch);
        events.push_back({now, 1, {status(0x90), byte(key), byte(part.velocity)}});
        events.push_back({now + length, 0, {status(0x80), byte(key), 0}});
      }
    }
    now += length;
  }
  // The last bar needs its closing bar line too, because only that brings bar_start up to now.
  if (now != bar_start) Fail("track " + part.name + " ends inside a bar");
  end_tick = now;
  return events;
}

std::vector<std::uint8_t> WriteMidi(const Score& score) {
  std::vector<std::vector<std::uint8_t>> tracks;
  std::int64_t end_tick = -1;
  for (const Part& part : score.parts) {
    std::int64_t part_end = 0;
    std::vector<Event> events = PartEvents(score, part, part_end);
    // The -1 means no part has been measured yet; each later part must end on the same tick as the
    // one before.
    if (end_tick >= 0 && part_end != end_tick) Fail("track " + part.name + " has another length");
    end_tick = part_end;
    tracks.push_back(TrackChunk(std::move(events), end_tick));
  }
  // The metre message stores the unit as a power of two: 4 becomes 2 and 8 becomes 3.
  int unit_log2 = 0;
  while ((1 << unit_log2) < score.metre_unit) ++unit_log2;
  // 120 quarters a minute give 500000 microseconds each, written in three bytes.
  const auto microseconds_per_quarter =
      static_cast<std::uint32_t>(60'000'000 / score.quarters_per_minute);
  std::vector<std::uint8_t> tempo;
  PutBig(tempo, microseconds_per_quarter, 3);
  const std::vector<Event> conductor = {
      {0, 0, Meta(0x03, Text(score.title))},
      {0, 0, Meta(0x58, {static_cast<std::uint8_t>(score.metre_beats),
                         static_cast<std::uint8_t>(unit_log2), 24, 8})},
      {0, 0, Meta(0x51, tempo)},
  };
  // Built last because it ends at the parts' common end_tick, but placed first, where format 1
  // expects the tempo.
  tracks.insert(tracks.begin(), TrackChunk(conductor, end_tick));

  std::vector<std::uint8_t> file = Text("MThd");
  // Six bytes follow: format, track count and ticks per quarter, two bytes each. The count
  // includes the tempo track.
  PutBig(file, 6, 4);
  PutBig(file, 1, 2);
  PutBig(file, static_cast<std::uint32_t>(tracks.size()), 2);
  PutBig(file, kTicksPerQuarter, 2);
  for (const auto& track : tracks) file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SCORE OUTPUT.mid\n", argv[0]);
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error("cannot read the score");
    // The tune is built in full before the output is opened, so an error in the score leaves an
    // existing file untouched.
    const std::vector<std::uint8_t> midi = WriteMidi(ReadScore(in));
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(midi.data()),
              static_cast<std::streamsize>(midi.size()));
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.what());
    return 1;
  }
  return 0;
}
