/*
 * Base behaviour: the constructor only passes the parent on; Update does nothing.
 */
#include "views/document/ccInspector.h"

ccInspector::ccInspector(QWidget* parent) : QWidget(parent) {}

void ccInspector::Update() {}
