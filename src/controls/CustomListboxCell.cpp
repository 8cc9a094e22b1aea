/*
 * Default cell behaviour: clicks are not handled, and nothing is painted until a subclass
 * overrides it.
 */
#include "controls/CustomListboxCell.h"

CustomListboxCell::~CustomListboxCell() = default;

bool CustomListboxCell::CellClick(CustomCellListbox&, int, int, int, int) { return false; }

void CustomListboxCell::CellPaint(CustomCellListbox&, QPainter&, const QSize&, int, int) {}
