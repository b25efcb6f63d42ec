/*
 * Test scaffolding: a scratch folder made with mkdtemp and deleted recursively on destruction,
 * whole-file binary reads and writes, and zeroed heap level models whose deleter frees the model's
 * blocks before its memory. SnapshotLevel and SameLevel treat a model as raw bytes, so snapshots
 * are refused while heap blocks are held.
 */
#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TTempDir::TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmoran-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the template must sit in a writable
    // buffer; path_ is set only after it succeeds.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TTempDir::Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // directory_iterator order is unspecified, so sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check catches both a failed open and a failed write.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void TLevelDeleter::operator()(TLevel* level) const {
    ReleaseLevelBlocks(*level);
    std::free(level);
}

TLevelPtr NewLevel() {
    // calloc zero-fills, so a fresh model compares equal to any other fresh one.
    void* p = std::calloc(1, sizeof(TLevel));
    if (!p) throw std::bad_alloc();
    return TLevelPtr(static_cast<TLevel*>(p));
}

TLevelPtr SnapshotLevel(const TLevel& level) {
    if (level.Textiles8 || level.Textiles16 || level.Samples)
        throw std::logic_error("SnapshotLevel: the model holds heap blocks");
    TLevelPtr copy = NewLevel();
    std::memcpy(static_cast<void*>(copy.get()), &level, sizeof(TLevel));
    return copy;
}

bool SameLevel(const TLevel& a, const TLevel& b) { return std::memcmp(&a, &b, sizeof(TLevel)) == 0; }
