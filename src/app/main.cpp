#include <cstdio>
int main() {
  std::puts("huntscope: engine core under construction");
  return 0;
}
