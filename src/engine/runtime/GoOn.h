#pragma once
// The engine never dies of a game error (engine-internal). A lifecycle step, a pointer event,
// a tween callback or a whole module of the frame that throws is written to the diagnostic
// log with where it happened, and the engine goes on with the next one. This is the one
// place that decides how such an error reads in the log: "<where>: <reason>".
#include <exception>
#include <string>

#include "platform/Log.h"

namespace tumblo::engine {

// What the exception being handled says: its what(), or "unknown exception" for one that
// is not a std::exception. Only inside a catch block.
inline std::string CaughtReason() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Runs `call`; what it throws is logged as "<where()>: <reason>" and goes no further.
// `where` is called only after a throw, so that the frame's steps build no strings.
template <class Call, class Where>
void LogAndGoOn(Where&& where, Call&& call) {
    try {
        call();
    } catch (...) {
        Log::Error(where() + ": " + CaughtReason());
    }
}

}  // namespace tumblo::engine
