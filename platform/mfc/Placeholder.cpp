// Replaced as the class library grows.
