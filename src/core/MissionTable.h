#pragma once
// The thirty missions as the designers write them in assets/missions.txt: kill target,
// animals spawned, time limit, the animal, and the two texts of the briefing. The menu and
// the gameplay scene both read this one table, so a mission never says one thing in the
// menu and another in the hunt.
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/files.h"

struct MissionEntry {
  int kills = 0;           // kills needed to win
  int TargetCount = 0;     // animals spawned
  float TimeCount = 0;     // time limit, seconds
  std::string animal;      // animal model of the mission ("gazelle", "white_tiger", ...)
  std::string Animalname;  // mission title, exact text
  std::string WithIn;      // middle of the briefing sentence, exact text
};

class MissionTable {
 public:
  static constexpr int kMissionCount = 30;
  static constexpr std::string_view kFileName = "missions.txt";

  // Reads the table from the assets folder; the error names the file and the line.
  static hs::FileResult<MissionTable> Load(std::string_view file = kFileName);
  // Parses the table's text: one mission per line, fields split by '|', texts in double
  // quotes kept exactly as written, '#' lines and blank lines skipped.
  static hs::FileResult<MissionTable> Parse(std::string_view text);

  // The table of this run, read on first use. An unreadable table is logged once and
  // leaves this empty, so callers can fall back instead of crashing.
  static const MissionTable& Shared();

  int size() const { return static_cast<int>(missions_.size()); }
  bool empty() const { return missions_.empty(); }
  const MissionEntry& at(int mission) const { return missions_.at(static_cast<size_t>(mission)); }
  const std::vector<MissionEntry>& missions() const { return missions_; }

  // Column helpers for the scene components that keep one array per value.
  std::vector<int> Kills() const;
  // The mission that spawns the most animals (the first of equals), 0 for an empty table.
  int MostAnimals() const;
  std::vector<int> TargetCounts() const;
  std::vector<float> TimeCounts() const;

 private:
  std::vector<MissionEntry> missions_;
};
