// Linked into every test program that starts the Python interpreter.
// The interpreter is never finalised, by design: what it and the module's
// registrations hold stays allocated until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpython3.11.so\n"
           "leak:pybind11::cpp_function::make_function_record\n"
           "leak:pybind11::detail::get_internals\n"
           "leak:pybind11::detail::generic_type::initialize\n";
}
