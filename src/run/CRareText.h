#pragma once
// A text that most objects never set, one pointer wide: it reads as the empty text until it is
// first set to a text that is not empty.

#include <memory>
#include <string>
#include <string_view>

class CRareText {
  public:
    CRareText& operator=(std::string_view text) {
        if (value)
            value->assign(text);
        else if (!text.empty())
            value = std::make_unique<std::string>(text);
        return *this;
    }
    bool empty() const { return !value || value->empty(); }
    void clear() {
        if (value) value->clear();
    }
    operator std::string_view() const {
        return value ? std::string_view(*value) : std::string_view();
    }
    friend bool operator==(const CRareText& a, std::string_view b) {
        return static_cast<std::string_view>(a) == b;
    }

  private:
    std::unique_ptr<std::string> value;
};
