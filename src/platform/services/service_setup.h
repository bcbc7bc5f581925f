// service_setup.h: installs a run's services in its engine, as the command line asks: the
// simulated advertising network in the --ads mode (with its on-screen view) and the analytics
// store analytics.sqlite3 in the data directory (or, with --no-analytics, a disabled one).
#pragma once
#include "platform/app/options.h"

class Engine;

// false: options.ads names no mode (the message is on standard error); the run should exit 2.
bool installServices(Engine& engine, const RunOptions& options);
