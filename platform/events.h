// The event vocabulary of the control model: senders, the shift state of keys and mouse buttons, and the
// handler slots that controls carry.
#pragma once

#include <cstdint>
#include <functional>

// Root of everything that can send an event.
class TObject {
  public:
    virtual ~TObject() = default;
};

// Keys and mouse buttons held during an event.
enum TShiftFlag : std::uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
};

class TShiftState {
  public:
    constexpr TShiftState() = default;
    constexpr TShiftState(TShiftFlag flag) : bits_(flag) {}
    constexpr bool Has(TShiftFlag flag) const { return (bits_ & flag) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TShiftState operator|(TShiftState other) const { return FromBits(bits_ | other.bits_); }
    constexpr bool operator==(const TShiftState&) const = default;
    constexpr std::uint8_t Bits() const { return bits_; }
    static constexpr TShiftState FromBits(unsigned bits) {
        TShiftState s;
        s.bits_ = static_cast<std::uint8_t>(bits & 63);
        return s;
    }

  private:
    std::uint8_t bits_ = 0;
};

constexpr TShiftState operator|(TShiftFlag a, TShiftFlag b) {
    return TShiftState(a) | TShiftState(b);
}

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
