#pragma once
// Prices written as the currency of a locale writes them ("$0.99", "0,99 €").

#include <string>
#include <string_view>

namespace text {

// The price in the currency style of the locale, named as ICU names locales ("en_US",
// "fr_FR", "de_CH@currency=EUR"); an empty or unknown name uses the process's default locale.
// "%.2f" of the price when formatting fails.
std::string formatPrice(double price, std::string_view locale);

}  // namespace text
