// Placeholder translation unit until the start-up code lands.
