// Helpers shared by the tests: a scratch folder and small file utilities.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/level_model.h"

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

  private:
    std::string path_;
};

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// A level model on the heap, zeroed, released with its blocks (the model is far too large for the stack).
struct TLevelDeleter {
    void operator()(TLevel* level) const;
};
using TLevelPtr = std::unique_ptr<TLevel, TLevelDeleter>;
TLevelPtr NewLevel();

// A byte copy of a model that holds no heap blocks (a copy sharing blocks would release them twice).
TLevelPtr SnapshotLevel(const TLevel& level);
// Byte-for-byte equality of two models.
bool SameLevel(const TLevel& a, const TLevel& b);
