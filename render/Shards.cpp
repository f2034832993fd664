/*
 * Turns a --shard value into a Shard. ReadShard splits "I/N" at its first slash and reads each
 * side through Value, which takes plain digits as they stand or looks a name up in the given
 * Environment and reads the digits it holds. "slurm" goes to SlurmShard instead, which turns the
 * array's task id, count, least id and step into a place among the tasks. Every failure returns
 * nothing and leaves its reason in *why; ReadShard adds to that reason or replaces it as later
 * checks fail.
 */
#include "render/Shards.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace render {

namespace {

// The one message about the form of the value; ReadShard compares *why with it to append the whole
// offending text only when the form itself was wrong.
constexpr const char* Form =
    "--shard wants I/N, I counted from 0 to N - 1 and each a number or the name of an environment variable "
    "holding one, or slurm";

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Letters, digits and underscores, not starting with a digit, so "", "-1" or "3a" is neither a
// number nor a name and gets the Form message.
bool IsName(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '_') return false;
  return true;
}

// A whole number of digits alone, at most MostShards (a task id may be larger: at most 2^31).
std::optional<long long> Digits(const std::string& s) {
  // Ten digits at most keeps from_chars inside a long long, and a sign fails the digit test, so a
  // value read here is never negative.
  if (s.empty() || s.size() > 10) return std::nullopt;
  for (unsigned char c : s)
    if (!std::isdigit(c)) return std::nullopt;
  long long v = 0;
  // Every character is a digit, so from_chars consumes the whole string and its result needs no
  // check.
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The number `part` writes out, or the one held by the environment variable it names.
std::optional<long long> Value(const std::string& part, const Environment& environment, std::string* why) {
  if (const auto n = Digits(part)) return n;
  if (!IsName(part)) {
    *why = Form;
    return std::nullopt;
  }
  // The variable's value must itself be digits; it is not looked up again, so a variable naming
  // another variable is refused.
  const char* value = environment(part.c_str());
  if (!value) {
    *why = "--shard: the environment variable " + part + " is not set";
    return std::nullopt;
  }
  const auto n = Digits(value);
  if (!n) *why = "--shard: the environment variable " + part + " holds " + Quoted(value) + ", not a whole number";
  return n;
}

std::optional<Shard> SlurmShard(const Environment& environment, std::string* why) {
  // Only the id and the count are required; _MIN and _STEP fall back to 0 and 1 below.
  if (!environment("SLURM_ARRAY_TASK_ID") || !environment("SLURM_ARRAY_TASK_COUNT")) {
    *why = "--shard slurm runs in the tasks of a Slurm job array (sbatch --array): SLURM_ARRAY_TASK_ID and "
           "SLURM_ARRAY_TASK_COUNT are not set";
    return std::nullopt;
  }
  const auto id = Value("SLURM_ARRAY_TASK_ID", environment, why);
  // Each later read runs only while the earlier ones succeeded, so *why keeps the first failure
  // and is not overwritten.
  const auto count = id ? Value("SLURM_ARRAY_TASK_COUNT", environment, why) : std::nullopt;
  const auto least = count && environment("SLURM_ARRAY_TASK_MIN") ? Value("SLURM_ARRAY_TASK_MIN", environment, why)
                                                                  : std::optional<long long>(0);
  const auto step = count && least && environment("SLURM_ARRAY_TASK_STEP")
                        ? Value("SLURM_ARRAY_TASK_STEP", environment, why)
                        : std::optional<long long>(1);
  if (!id || !count || !least || !step) return std::nullopt;
  // With --array=0-14:2 the ids are 0, 2, ..., 14, the count is 8, the least id 0 and the step 2.
  // Task 10 gives offset 10, 10 % 2 == 0 and 10 / 2 == 5 < 8, so it becomes share 5 of 8. With
  // --array=1-8, task 3 gives offset 2 and becomes share 2.
  const long long offset = *id - *least;
  if (*count < 1 || *count > MostShards || *step < 1 || offset < 0 || offset % *step != 0 ||
      offset / *step >= *count) {
    *why = "--shard slurm: task " + std::to_string(*id) + " is not one of " + std::to_string(*count) +
           " evenly spaced task ids from " + std::to_string(*least) + " in steps of " + std::to_string(*step) +
           "; give the array as a range, such as --array=0-" + std::to_string(*count - 1);
    return std::nullopt;
  }
  // Both values fit an int, because the count is at most MostShards and the place is below the
  // count.
  return Shard{static_cast<int>(offset / *step), static_cast<int>(*count)};
}

}  // namespace

const char* ProcessEnvironment(const char* name) { return std::getenv(name); }

std::optional<Shard> ReadShard(const std::string& text, const Environment& environment, std::string* why) {
  // Matched exactly and case-sensitively; "Slurm" is read as I/N and fails for lack of a slash.
  if (text == "slurm") return SlurmShard(environment, why);
  // Only the first slash splits, so in "1/2/3" the count text "2/3" is neither digits nor a name.
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) {
    *why = Form + std::string(", not ") + Quoted(text);
    return std::nullopt;
  }
  const std::string indexText = text.substr(0, slash), countText = text.substr(slash + 1);
  const auto index = Value(indexText, environment, why);
  const auto count = index ? Value(countText, environment, why) : std::nullopt;
  if (!index || !count) {
    // Messages about an unset or non-numeric variable already name it, so only the form message
    // gets the whole value appended.
    if (*why == Form) *why += ", not " + Quoted(text);
    return std::nullopt;
  }
  // When either side came from a variable, the message shows what it resolved to, such as
  // "'PBS_ARRAY_INDEX/8' is 9/8".
  const bool named = !Digits(indexText) || !Digits(countText);
  const std::string given = named ? Quoted(text) + " is " + std::to_string(*index) + "/" + std::to_string(*count)
                                  : Quoted(text);
  if (*count < 1 || *count > MostShards) {
    *why = "--shard I/N wants N from 1 to " + std::to_string(MostShards) + ": " + given;
    return std::nullopt;
  }
  // Digits are never negative, so only the upper bound needs checking.
  if (*index >= *count) {
    *why = "--shard I/N wants I from 0 to N - 1 (shares count from 0): " + given;
    return std::nullopt;
  }
  return Shard{static_cast<int>(*index), static_cast<int>(*count)};
}

}  // namespace render
