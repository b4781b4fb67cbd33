#pragma once
// Small rules of course authoring: tagging an element's source line with a training
// id, and the two-cell choice on the 9 by 9 placement grid.
#include <string>
#include <string_view>

#include "guidance/lesson.gen.hpp"

namespace vel::guidance {

// Adds ` data-training-id="<id>"` right after the opening "<tagName" nearest the given
// position (line and column from 1). Looks at the given line, then one and two lines
// above and below it, in that order. Fails with a sentence when no such tag is found
// or the nearest one already has a training id.
TrainingIdInsertion insertTrainingId(std::string_view text, long long line, long long column, std::string_view tagName,
                                     std::string_view id);

// The grid cells after a click: the first click sets A, a click on A clears both, a
// second cell becomes B, a click on B clears B, a third cell starts again from it.
CellPair toggleCellPair(std::string_view a, std::string_view b, std::string_view cell);

}  // namespace vel::guidance
