#pragma once
// The base of an object definition's own data by type (counter, texts, sub-application).

class CFile;
class IEnum;

class CDefObject {
  public:
    virtual ~CDefObject() = default;
    // Reads the record at the reader's position. False (with a log line) when malformed.
    [[nodiscard]] virtual bool load(CFile& file) { return true; }
    // Marks the images and fonts the record holds (either bank may be absent).
    virtual void enumElements(IEnum* imageBank, IEnum* fontBank) {}
};
