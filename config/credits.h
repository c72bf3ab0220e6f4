#pragma once

namespace vortamis {

// The author's credits, set when the program is built (see the README).
struct Credits {
  const char* author_name;
  const char* author_email;
  const char* copyright;
  const char* web_page;
};

Credits BuildCredits();

}  // namespace vortamis
