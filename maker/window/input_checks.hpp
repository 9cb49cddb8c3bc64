// SPDX-License-Identifier: MIT
#pragma once

#include "maker/window/publisher_inputs.hpp"

// What the maker never tells, being given its inputs whole: an input that is not given yet, and
// a folder of videos given twice.
Problems formProblems(const PublisherInputs& inputs);

// Those, and what can be told at once without reading any picture or video, while the maker
// looks: inputs gone or of the wrong kind, and texts the disc cannot carry. Every problem found,
// not the first.
Problems quickProblems(const PublisherInputs& inputs);
