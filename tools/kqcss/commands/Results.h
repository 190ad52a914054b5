// The words of the filter's result codes now live with the tool's error, in ToolError.h; this
// header goes once its last user (the preview) includes that one.
#pragma once

#include "ResultCodes.h"
#include "ToolError.h"
