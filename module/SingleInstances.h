#pragma once
// The module-wide single instances, in creation order. Each reference is
// cleared before its object is freed.

class QWidget;

namespace module {

void createSingleInstances(QWidget* owner);
void freeSingleInstances();

} // namespace module
