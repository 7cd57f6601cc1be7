#include "app/Recording.h"

namespace Recording {

void Note(const TapeEvent&) {}

}  // namespace Recording
