#pragma once
// Logs an exception that nothing caught, with the call stack, before the process ends.

// Installs the handler as the process's terminate handler.
void installUncaughtExceptionHandler();
