/*
 * Logs what led to std::terminate and the call stack at that point, then aborts the process. Once
 * installed, the handler gets its two texts from the helpers, the exception first and the stack
 * second.
 */
#include "player/CrashHandler.h"

#include <execinfo.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "base/Log.h"

namespace {

std::string describeCurrentException() {
    std::exception_ptr current = std::current_exception();
    if (!current) return "terminate called without an exception";
    try {
        // An exception_ptr does not show what it holds; throwing it again lets the catch clauses
        // sort it by type. Exceptions not derived from std::exception reach the last one.
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

std::string callStackSymbols() {
    void* frames[64];
    int count = backtrace(frames, 64);
    // backtrace_symbols returns one malloc block that holds the pointers and the strings, so a
    // single free releases it all. It is null when memory ran out; the loop then adds nothing.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    std::string text;
    for (int i = 0; symbols && i < count; ++i) {
        text += "\n  ";
        text += symbols.get()[i];
    }
    return text;
}

[[noreturn]] void uncaughtExceptionHandler() {
    LOG_ERROR("CRASH: %s", describeCurrentException().c_str());
    LOG_ERROR("Stack Trace: %s", callStackSymbols().c_str());
    // A terminate handler must end the process; nothing is saved or continued.
    std::abort();
}

}  // namespace

void installUncaughtExceptionHandler() {
    std::set_terminate(uncaughtExceptionHandler);
}
