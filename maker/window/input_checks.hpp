// SPDX-License-Identifier: MIT
#pragma once

#include "maker/window/publisher_inputs.hpp"

// What can be told at once, without reading any picture or video: inputs that are missing,
// gone, of the wrong kind, given twice, and texts the disc cannot carry. Every problem found,
// not the first.
Problems quickProblems(const PublisherInputs& inputs);
