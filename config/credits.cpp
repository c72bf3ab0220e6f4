#include "config/credits.h"

namespace vortamis {

Credits BuildCredits() {
  return Credits{VORTAMIS_DIALOG_NAME, VORTAMIS_AUTHOR_EMAIL, VORTAMIS_COPYRIGHT,
                 VORTAMIS_WEB_PAGE};
}

}  // namespace vortamis
