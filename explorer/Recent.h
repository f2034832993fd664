#pragma once
// The catalogues used last, newest first, as a desktop's "Open Recent" lists them.

#include <algorithm>
#include <string>
#include <vector>

namespace explorer {

class RecentList {
 public:
  static constexpr std::size_t Most = 8;

  explicit RecentList(std::vector<std::string> items = {}) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) Add(*it);
  }
  // To the front; once only; the oldest forgotten beyond Most.
  void Add(const std::string& path) {
    if (path.empty()) return;
    items_.erase(std::remove(items_.begin(), items_.end(), path), items_.end());
    items_.insert(items_.begin(), path);
    if (items_.size() > Most) items_.resize(Most);
  }
  void Remove(const std::string& path) { items_.erase(std::remove(items_.begin(), items_.end(), path), items_.end()); }
  const std::vector<std::string>& Items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

}  // namespace explorer
