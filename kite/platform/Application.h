#pragma once
// The running platform's application class, kite::Application, under a
// portable name: a game derives its application from it without naming the
// platform. The one file outside a platform's folder that includes from it.
#if defined(__linux__)
#include "platform/linux/Application.h"
#else
#error "kite: no application class for this platform"
#endif
