// A shared library that is no Qt plug-in.

extern "C" int ks_test_plain_library_answer()
{
    return 42;
}
