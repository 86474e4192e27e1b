// The More voices window.
#include "app/app.h"

namespace qv {

void App::DrawMoreVoicesWindow() {}

} // namespace qv
