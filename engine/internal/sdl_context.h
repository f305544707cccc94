// SDL and its libraries are process-global; engines share them through a counted reference.
#pragma once

namespace eng::detail {

/// Holds SDL (timer, events), SDL_image and SDL_ttf initialised while any instance lives;
/// with video also the video subsystem. Thread-safe counting.
class SdlRef {
public:
  explicit SdlRef(bool video);
  ~SdlRef();
  SdlRef(const SdlRef&) = delete;
  SdlRef& operator=(const SdlRef&) = delete;
  bool ok() const { return ok_; }

private:
  bool video_;
  bool ok_ = false;
};

}  // namespace eng::detail
