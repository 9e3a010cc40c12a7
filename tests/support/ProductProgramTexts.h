#pragma once

// With KORVA_PRODUCT_PROGRAM_TEXTS=1 the Install*ProgramTexts helpers
// install nothing and the Remove*ProgramTexts helpers restore the built-in
// texts, so that tests written against the stand-in texts draw with the
// product's own programs.

bool UseProductProgramTexts();
