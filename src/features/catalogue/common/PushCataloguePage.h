#pragma once

class QWidget;

namespace catalogue {

// Pushes a catalogue page on the nested navigator with the default fade
// transition (no explicit duration): every see-all button and news tap of the
// home page. A null page (a route nobody registered) pushes nothing.
void pushCataloguePage(QWidget* page);

}  // namespace catalogue
