#pragma once

// The one way into the platform headers. The system's headers come first: the platform's
// macros (DDSD_CAPS, REG_SZ, DrawText, ...) would otherwise rewrite their declarations.
#include "platform/directx/backend.h"
#include "platform/error.h"
#include "platform/forms.h"
#include "platform/os.h"

#include <windows.h>
#include <ddraw.h>

// Generic-text aliases that clash with the contract's member names.
#undef DrawText
#undef CreateWindow
