// The interrupt-33h mouse driver: reset, show, hide, and state in the current mode's pixels.
#pragma once

namespace kovra::platform {

struct MouseState {
  int buttons = 0;  // 1 left, 2 right, 3 both
  int x = 0, y = 0;
  bool operator==(const MouseState&) const = default;
};

class Mouse {
 public:
  explicit Mouse(bool driverInstalled) : installed_(driverInstalled) {}

  // Function 0: 0 without a driver, else the button count; marks the driver present.
  int reset();
  void show();
  void hide();
  // Function 3; all zeros until a reset found the driver.
  MouseState state() const { return present_ ? state_ : MouseState{}; }
  bool present() const { return present_; }
  bool installed() const { return installed_; }
  bool visible() const { return present_ && shown_; }

  // From the host: the pointer and buttons as they are now, already clamped to the screen.
  void setState(const MouseState& s) { state_ = s; }
  const MouseState& rawState() const { return state_; }
  // Clamp the position into a new mode's screen.
  void clampTo(int width, int height);

 private:
  bool installed_;
  bool present_ = false;
  bool shown_ = false;  // the driver starts hidden
  MouseState state_{};
};

}  // namespace kovra::platform
