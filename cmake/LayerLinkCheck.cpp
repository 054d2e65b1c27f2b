// Linked with every object of one engine layer and nothing but the layers
// that layer names as its dependencies: the link fails when the layer uses
// a symbol of a layer above it. Never run.
int main() { return 0; }
