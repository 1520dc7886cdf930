/*
 * Links each sheet before the table reads its rows, keeping shared ownership of it.
 */
#include "story/scenario/setting_base.h"

namespace story {

void SettingBase::ParseGrid(std::shared_ptr<StringGrid> grid) {
    _gridList.push_back(grid);
    grid->InitLink();
    OnParseGrid(*grid);
}

}  // namespace story
