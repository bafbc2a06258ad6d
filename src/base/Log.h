#pragma once
// The one logging helper of the player: every failure and notice goes through here to stderr.

namespace plog {

enum class Level { Error = 0, Info = 1, Debug = 2 };

// Sets how much is written: Error only (-q), Info (default) or Debug (-v).
void setLevel(Level level);
Level level();

// printf-style line; a newline is added.
void write(Level level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Counts the lines written at Error level; tests use it to check that a failure was logged.
unsigned long errorCount();

// Counts the lines about a broken invariant of the player itself (LOG_FAULT), which no game
// or input can cause: the test programs fail every test that writes one.
void noteFault();
unsigned long faultCount();

}  // namespace plog

#define LOG_ERROR(...) ::plog::write(::plog::Level::Error, __VA_ARGS__)
#define LOG_INFO(...) ::plog::write(::plog::Level::Info, __VA_ARGS__)
#define LOG_DEBUG(...) ::plog::write(::plog::Level::Debug, __VA_ARGS__)
#define LOG_FAULT(...) (::plog::noteFault(), ::plog::write(::plog::Level::Error, __VA_ARGS__))
