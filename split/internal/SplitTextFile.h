// The text files the split writes beside its outputs (best effort).
#pragma once

#include "BestEffortTextFile.h"

namespace splitengine {

using CSplitTextFile = ::CBestEffortTextFile;

}  // namespace splitengine
