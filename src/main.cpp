#include <cstdio>

int main() {
  std::puts("Sheafwell is built. The application shell is not part of this build yet.");
  return 0;
}
