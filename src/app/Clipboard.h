#pragma once
// The text clipboard the game reads and writes. The platform layer installs the system's at
// start-up (CRunApp::clipboard); without one, an in-process store answers, so headless runs and
// tests keep their clipboard to themselves.

#include <string>
#include <string_view>

class IClipboard {
  public:
    virtual ~IClipboard() = default;
    // The text held, empty when the clipboard holds none.
    virtual std::string getText() = 0;
    virtual void setText(std::string_view text) = 0;
};

// The in-process store.
class MemoryClipboard : public IClipboard {
  public:
    std::string getText() override { return text; }
    void setText(std::string_view newText) override { text.assign(newText); }

  private:
    std::string text;
};
