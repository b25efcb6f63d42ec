// The one error of Build Level: a room or a level that does not fit the game's records. The build
// stops and shows the message; nothing has been written past a capacity.
#pragma once

#include <stdexcept>
#include <string>

class EBuildError : public std::runtime_error {
  public:
    explicit EBuildError(const std::string& detail) : std::runtime_error(detail), detail_(detail) {}
    EBuildError(int room, const std::string& detail)
        : std::runtime_error("room " + std::to_string(room) + ": " + detail), detail_(detail), room_(room) {}

    // The same failure, named for a room (counted from 1, as the editor's room list counts). The room
    // builders do not know which room they work on; Build Level adds it.
    EBuildError InRoom(int room) const { return EBuildError(room, detail_); }

    const std::string& Detail() const { return detail_; }
    int Room() const { return room_; } // 0 when no room is named

  private:
    std::string detail_;
    int room_ = 0;
};

// "needs 2264 vertices, at most 2000 fit"
inline std::string NeedsMoreThanFit(long long needed, const char* what, long long capacity) {
    return "needs " + std::to_string(needed) + " " + what + ", at most " + std::to_string(capacity) + " fit";
}
