// The host choice of the page (the WebAssembly build), where the browser is the only host.
#include "hosts/host_choice.h"
#include "hosts/web/web_host.h"

namespace kovra::platform {

std::unique_ptr<Host> choosePageHost() {
  return std::make_unique<WebHost>();
}

void awaitPageRestart() {
  WebHost::awaitRestart();
}

}  // namespace kovra::platform
