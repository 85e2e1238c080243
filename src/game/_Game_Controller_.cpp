/*
 * Makes every newly created controller current; overrides must call this one.
 */
#include "game/_Game_Controller_.h"

namespace rimshot {

void _Game_Controller_::on_create() { instance = this; }

}  // namespace rimshot
