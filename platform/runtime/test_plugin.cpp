// A library whose procedures the tests call by name.
namespace {
int g_calls = 0;
}

extern "C" {
__attribute__((visibility("default"))) void KOVI_TEST_PROC() { ++g_calls; }
__attribute__((visibility("default"))) int kovi_test_calls() { return g_calls; }
}
