#pragma once
// What every host of the main form does first: the classes its description names and its embedded files.

namespace brasa {

class TApplication;

void setUpApplication(TApplication& app);

}  // namespace brasa
