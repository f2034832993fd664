#pragma once
// Shares of the work of one command line among the tasks of a job array: task I of N takes
// every N-th file of those the command writes, starting with the I-th, so that the same
// command line run in every task writes each file exactly once, and the slow and the quick
// parts of an animation or a poster are spread evenly.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace render {

inline constexpr int MostShards = 1000000;

struct Shard {
  int index = 0;  // 0 .. count - 1
  int count = 1;

  // Whether the unit at `position` (from 0) of the command's files is this share's.
  bool Has(std::size_t position) const { return position % static_cast<std::size_t>(count) == static_cast<std::size_t>(index); }
};

// Looks an environment variable up: its value, or nullptr when it is not set.
using Environment = std::function<const char*(const char* name)>;
// The process's own environment.
const char* ProcessEnvironment(const char* name);

// The share that a --shard value names, or nothing with *why saying what is wrong:
//   "I/N"    I of N, I counted from 0; each of I and N may instead be the name of an
//            environment variable that holds it ("PBS_ARRAY_INDEX/8")
//   "slurm"  the task of a Slurm job array: its place among the array's evenly spaced task
//            ids (SLURM_ARRAY_TASK_ID, _MIN, _STEP) of SLURM_ARRAY_TASK_COUNT tasks, so
//            --array=0-7, 1-8 and 0-14:2 all make shares 0 to 7 of 8
std::optional<Shard> ReadShard(const std::string& text, const Environment& environment, std::string* why);

}  // namespace render
